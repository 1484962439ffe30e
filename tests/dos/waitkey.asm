; WAITKEY: waits for a key, which a DOS machine without a window never gets.
%include "dos.inc"

start:  xor ah, ah
        int 16h
        mov ax, 4C00h
        int 21h
        program_end
