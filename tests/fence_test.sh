#!/bin/sh
# The program folders never include SDL2 or the host, never do their own I/O and never call
# exit(); the platform includes nothing of the program.
set -u
src=$1
status=0
program="flow files colouring ui mouse print"
for dir in $program; do
  hits=$(grep -nE '#include[[:space:]]*[<"](SDL|host/|cstdio|stdio\.h|fstream|iostream|unistd\.h|fcntl\.h|cstdlib|stdlib\.h)' "$src/$dir"/*.cpp "$src/$dir"/*.h 2>/dev/null;
         grep -nE '\b(std::)?(exit|abort|fopen|printf|system|popen)[[:space:]]*\(' "$src/$dir"/*.cpp "$src/$dir"/*.h 2>/dev/null)
  if [ -n "$hits" ]; then echo "$hits"; status=1; fi
done
hits=$(grep -nE '#include[[:space:]]*"(flow|files|colouring|ui|mouse|print|host)/' "$src"/platform/*.cpp "$src"/platform/*.h)
if [ -n "$hits" ]; then echo "$hits"; status=1; fi
[ $status = 0 ] && echo "fence holds"
exit $status
