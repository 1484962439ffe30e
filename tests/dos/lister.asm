; LISTER: writes a fixed archive listing to standard output, its member lines
; holding the date in columns 31-38 (MM-DD-YY) and the name from column 61, in no
; particular order, between a heading and a total line.
%include "dos.inc"

start:  mov ax, cs
        mov ds, ax
        mov ah, 40h
        mov bx, 1
        mov cx, text_end - text
        mov dx, text
        int 21h
        mov ax, 4C00h
        int 21h

; 30 columns, the date, 22 columns, the name.
%macro member 2
        db '    1234  Stored    1234   0% '
        db %1
        db '  12:00  0a1b2c3d     '
        db %2, 13, 10
%endmacro

text:   db 'Searching ZIP: TESSTILE.ZIP', 13, 10
        db ' Length  Method   Size  Ratio   Date    Time    CRC-32  Name', 13, 10
        member '12-31-99', 'BETA.TIL'
        member '01-02-93', 'ALPHA.TIL'
        member '01-02-93', 'ALPHA.ARG'
        member '06-15-88', 'TESSARIN.ARG'
        db '    4936         4936   0%                              4', 13, 10
text_end:
        program_end
