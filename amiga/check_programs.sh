#!/bin/sh
# The Amiga programs as built: the loader holds no byte that XON/XOFF would take on the
# way in (0x11, 0x13), and no code of either is an instruction the 68000 lacks.
#   check_programs.sh DIR OBJDUMP NM
set -eu
dir="$1"; objdump="$2"; nm="$3"
status=0
if od -An -v -tx1 "$dir/loader" | tr ' ' '\n' | grep -qx -e 11 -e 13; then
    echo "loader holds 0x11 or 0x13:"; od -An -v -tx1 -Ad "$dir/loader" | grep -n -e ' 11' -e ' 13'
    status=1
fi
for program in loader companion; do
    end=$("$nm" "$dir/$program.elf" | awk '$3 == "_code_end" { print $1 }')
    [ -n "$end" ] || { echo "$program: no _code_end"; exit 1; }
    # Only the code: constants after it would read as anything.
    bad=$("$objdump" -d -m68000 --stop-address=0x"$end" "$dir/$program.elf" |
        grep -E '\.short|\(bad\)' || true)
    if [ -n "$bad" ]; then
        echo "$program holds what the 68000 cannot run:"; echo "$bad"; status=1
    fi
    [ "$(head -c 4 "$dir/$program" | od -An -tx1 | tr -d ' ')" = "000003f3" ] ||
        { echo "$program is no AmigaDOS load file"; status=1; }
done
exit $status
