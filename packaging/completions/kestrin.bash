# Bash completion for kestrin: its commands for the running Kestrin, their options, and the options of
# Kestrin itself. Needs nothing but bash.

_kestrin() {
    local current=${COMP_WORDS[COMP_CWORD]}
    local command="" word
    local -a used=()
    for word in "${COMP_WORDS[@]:1:COMP_CWORD-1}"; do
        used+=("$word")
        [[ -z $command && $word != -* ]] && command=$word
    done
    local candidates=""
    case $command in
        "")
            if [[ $current == -* ]]; then
                candidates="--headless --help --version"
            else
                candidates="status code show start stop quit network"
            fi
            ;;
        status) candidates="--json" ;;
        code) candidates="--new --json" ;;
        network) ((${#used[@]} == 1)) && candidates="home local" ;;
    esac
    local -a offered=()
    for word in $candidates; do
        [[ " ${used[*]} " == *" $word "* ]] || offered+=("$word")
    done
    mapfile -t COMPREPLY < <(compgen -W "${offered[*]}" -- "$current")
}
complete -F _kestrin kestrin
