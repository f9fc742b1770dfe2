#!/usr/bin/env bash
# The core keeps no mutable state at namespace scope nor in statics inside
# functions: state is passed to what uses it. Lists every object of the core
# library in a writable data section (.bss, .data; constants relocated at
# load, .data.rel.ro, are read-only), leaving out what the compiler makes:
# guard variables, vtables and type information, the iostream initialiser
# and exception-handling references. Usage: globals_test.sh CORE_LIBRARY
set -uo pipefail
found=$(objdump -t "$1" | awk '$0 ~ / O / && $4 ~ /^\.(bss|data)/ && $4 !~ /^\.data\.rel\.ro/ {print $NF}' |
  grep -vE '^(_ZGV|_ZTV|_ZTI|_ZTS|_ZStL8__ioinit$|DW\.ref\.)' | sort -u)
if [ -n "$found" ]; then
  echo "mutable objects at namespace scope or in functions of the core:"
  echo "$found" | c++filt
  exit 1
fi
