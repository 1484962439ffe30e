; READIN: reads standard input to its end, then writes "EOF" and a line end to
; standard output; after 1 KB of input that has not ended it writes "MORE" instead
; (DOSBox's NUL device hands out zero bytes without end). Without input of its
; own it waits for the keyboard.
%include "dos.inc"

start:  mov ax, cs
        mov ds, ax
.more:  mov ah, 3Fh             ; read from handle 0
        xor bx, bx
        mov cx, 128
        mov dx, buffer
        int 21h
        jc .eof
        or ax, ax
        jz .eof
        add [total], ax
        cmp word [total], 1024
        jb .more
        mov dx, more
        mov cx, 6
        jmp .say
.eof:   mov dx, eof
        mov cx, 5
.say:   mov ah, 40h
        mov bx, 1
        int 21h
        mov ax, 4C00h
        int 21h

eof:    db 'EOF', 13, 10
more:   db 'MORE', 13, 10
total:  dw 0
buffer: times 128 db 0
        program_end
