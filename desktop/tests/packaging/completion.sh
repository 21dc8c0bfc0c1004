#!/usr/bin/env bash
# The shell completion the package installs: in bash, what Tab offers after each beginning of a command
# line; the zsh function is at least read by zsh without a fault.
set -euo pipefail
root=$1
# shellcheck source=/dev/null
source "$root/packaging/completions/kestrin.bash"

failed=0
# check "<typed, the cursor at its end>" "<what Tab offers>"
check() {
    local typed=$1 expected=$2
    read -r -a COMP_WORDS <<<"$typed"
    [[ $typed == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _kestrin
    if [[ "${COMPREPLY[*]}" != "$expected" ]]; then
        echo "after \"$typed\" Tab offers \"${COMPREPLY[*]}\", not \"$expected\"" >&2
        failed=1
    fi
}

check "kestrin " "status code show start stop quit network"
check "kestrin st" "status start stop"
check "kestrin -" "--headless --help --version"
check "kestrin --headless " "status code show start stop quit network"
check "kestrin status " "--json"
check "kestrin status --json " ""
check "kestrin code " "--new --json"
check "kestrin code --new " "--json"
check "kestrin code --json --" "--new"
check "kestrin network " "home local"
check "kestrin network h" "home"
check "kestrin network home " ""
check "kestrin quit " ""
[[ $(complete -p kestrin) == "complete -F _kestrin kestrin" ]] || { echo "kestrin has no completion" >&2; failed=1; }

zsh -n "$root/packaging/completions/_kestrin" || { echo "zsh cannot read _kestrin" >&2; failed=1; }
((failed == 0)) && echo "bash offers what each command takes"
exit "$failed"
