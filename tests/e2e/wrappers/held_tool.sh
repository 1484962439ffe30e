#!/bin/sh
# A tool that the test can hold at its start. When the test has armed the gate
# (a file "hold" in SK_GATE), the first tool started claims it, writes its name
# and command tail into "held", and waits until the test removes that file; then
# (or at once, when nothing is armed) it runs the real tool of its name from
# SK_REAL_TOOLS. The test reads the screen while the tool is held.
name=$(basename "$0")
gate=$SK_GATE
if mv "$gate/hold" "$gate/claim.$$" 2>/dev/null; then
  printf '%s %s\n' "$name" "$DOS_TAIL" >"$gate/claim.$$"
  mv "$gate/claim.$$" "$gate/held"
  while [ -e "$gate/held" ]; do sleep 0.02; done
fi
exec "$SK_REAL_TOOLS/$name" "$@"
