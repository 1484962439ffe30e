; QUICK: returns at once.
%include "dos.inc"

start:  mov ax, 4C00h
        int 21h
        program_end
