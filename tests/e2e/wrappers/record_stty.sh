# Runs the program given between two records of the terminal settings (files
# "before" and "after" in the current folder), prints its exit status and waits
# for Enter.
stty -g >before
"$@"
echo "exit status $?"
stty -g >after
read -r
