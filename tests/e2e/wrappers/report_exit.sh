# Runs the program given, then prints "exit status N." once it has given the
# terminal back, and waits for Enter (so the status stays on the screen).
"$@"
echo "exit status $?."
read -r
