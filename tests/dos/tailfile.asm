; TAILFILE: appends two lines to DOSTAIL.TXT in the current directory: its
; command tail as DOS handed it (the bytes at PSP:81h) and the current drive and
; directory. Built both as TAILFILE.COM and, with an MZ header, as TAILFILE.EXE.
%include "dos.inc"

start:  mov ax, cs
        mov es, ax              ; ES: our data; DS: the PSP
        mov cl, [80h]           ; tail length
        xor ch, ch
        mov [es:tail_len], cx
        mov si, 81h
        mov di, tail
        cld
        rep movsb
        mov ds, ax              ; from here DS = ES = our data
        mov ax, 3D01h           ; open DOSTAIL.TXT for writing
        mov dx, fname
        int 21h
        jnc .opened
        mov ah, 3Ch             ; not there: create it
        xor cx, cx
        mov dx, fname
        int 21h
        jc .done
.opened: mov bx, ax
        mov ax, 4202h           ; to its end
        xor cx, cx
        xor dx, dx
        int 21h
        mov cx, [tail_len]
        mov dx, tail
        call write
        call newline
        mov ah, 19h             ; current drive
        int 21h
        add al, 'A'
        mov [dir], al
        mov si, dir + 3
        xor dl, dl
        mov ah, 47h             ; its current directory, after "X:\"
        int 21h
        mov di, dir
        xor cx, cx
.len:   cmp byte [di], 0
        je .dirlen
        inc di
        inc cx
        jmp .len
.dirlen: mov dx, dir
        call write
        call newline
        mov ah, 3Eh
        int 21h
.done:  mov ax, 4C00h
        int 21h

write:  mov ah, 40h
        int 21h
        ret
newline: mov dx, crlf
        mov cx, 2
        jmp write

fname:  db 'DOSTAIL.TXT', 0
crlf:   db 13, 10
tail_len: dw 0
tail:   times 128 db 0
dir:    db 'C:\'
        times 68 db 0
        program_end
