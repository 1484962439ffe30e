; FOREVER: never ends, and reads no key while it runs.
%include "dos.inc"

start:  jmp start
        program_end
