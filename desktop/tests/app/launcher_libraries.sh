#!/bin/sh
# kestrin chooses the face and hands over before any library of the toolkit is loaded: it needs none of
# them (nor QCoro, nor libsodium), only the C and C++ runtimes (and the sanitizers' in a test build).
set -eu
needed=$(readelf --dynamic "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p')
[ -n "$needed" ] || { echo "readelf found no libraries that $1 needs" >&2; exit 1; }
unexpected=$(printf '%s\n' "$needed" |
    grep -v -E '^(libc|libm|libstdc\+\+|libgcc_s|libasan|libubsan|ld-linux-x86-64)\.so(\.[0-9]+)*$' || true)
[ -z "$unexpected" ] || { echo "kestrin needs" $unexpected >&2; exit 1; }
echo "kestrin needs only" $needed
