; DIRLIST: writes the name of every file that matches its first argument (a DOS
; pattern such as D:\*.TIL) to standard output, one a line, then returns
; errorlevel 1 when none matched.
%include "dos.inc"

start:  mov si, 81h             ; DS = the PSP: skip the blanks of the tail
.blank: lodsb
        cmp al, ' '
        je .blank
        cmp al, 9
        je .blank
        dec si
        mov ax, cs
        mov es, ax
        mov di, pattern
.copy:  lodsb                   ; the first word, up to a blank or the CR
        cmp al, ' '
        jbe .copied
        stosb
        jmp .copy
.copied: xor al, al
        stosb
        push cs                 ; our data from here on
        pop ds
        mov ah, 1Ah             ; the DTA
        mov dx, dta
        int 21h
        mov ah, 4Eh             ; the first match
        xor cx, cx
        mov dx, pattern
        int 21h
        jc .none
.found: mov si, dta + 1Eh       ; the name, zero-terminated
        mov dx, si
        xor cx, cx
.len:   cmp byte [si], 0
        je .write
        inc si
        inc cx
        jmp .len
.write: mov ah, 40h
        mov bx, 1
        int 21h
        mov ah, 40h
        mov cx, 2
        mov dx, crlf
        int 21h
        mov ah, 4Fh             ; the next match
        int 21h
        jnc .found
        mov ax, 4C00h
        int 21h
.none:  mov ax, 4C01h
        int 21h

crlf:   db 13, 10
pattern: times 128 db 0
dta:    times 128 db 0
        program_end
