#!/bin/sh
# validate.sh desktop-file-validate|appstreamcli FILE
# Passes only when the validator reports nothing worse than a pedantic note;
# exits 77 (skipped) when the validator is not installed.
tool=$1 file=$2
command -v "$tool" >/dev/null 2>&1 || { echo "$tool is not installed"; exit 77; }
case $tool in
  desktop-file-validate)
    # It exits 0 on warnings and hints, so any output at all is a failure.
    out=$(desktop-file-validate "$file" 2>&1) || { echo "$out"; exit 1; }
    [ -z "$out" ] || { echo "$out"; exit 1; }
    ;;
  appstreamcli)
    exec appstreamcli validate --no-net --strict "$file"
    ;;
  *) echo "validate.sh: unknown validator $tool"; exit 2 ;;
esac
