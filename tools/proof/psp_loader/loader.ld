/* Layout of the test loader: a plain executable at the start of user memory (past the first
   16 KB, as the console's own programs), code first, then the import stubs, the export and
   import tables, the module record (a section of its own before .rodata, where the console
   looks for it), constants, data and the zero-filled tail. */
OUTPUT_FORMAT("elf32-tradlittlemips")
OUTPUT_ARCH(mips)
ENTRY(module_start)
PHDRS { program PT_LOAD FLAGS(7); }
SECTIONS
{
  . = 0x08804000;
  .text : { *(.text .text.*) } :program
  .sceStub.text : ALIGN(8) { KEEP(*(.sceStub.text)) } :program
  .lib.ent : ALIGN(4) { __lib_ent_top = .; KEEP(*(.lib.ent)) __lib_ent_end = .; } :program
  .lib.stub : ALIGN(4) { __lib_stub_top = .; KEEP(*(.lib.stub)) __lib_stub_end = .; } :program
  .rodata.sceModuleInfo : ALIGN(16) { KEEP(*(.rodata.sceModuleInfo)) } :program
  .rodata.sceResident : ALIGN(4) { KEEP(*(.rodata.sceResident)) } :program
  .rodata.sceNid : ALIGN(4) { KEEP(*(.rodata.sceNid)) } :program
  .rodata : ALIGN(4) { *(.rodata .rodata.*) } :program
  .data : ALIGN(16) { *(.data .data.*) } :program
  .gp : ALIGN(16) { _gp = . + 0x7FF0; } :program
  .bss (NOLOAD) : ALIGN(64) { *(.sbss .sbss.* .bss .bss.* COMMON) . = ALIGN(16); } :program
  /DISCARD/ : { *(.MIPS.abiflags) *(.reginfo) *(.pdr) *(.comment) *(.note.*) *(.gnu.attributes)
                *(.eh_frame*) *(.gcc_except_table*) *(.init_array*) *(.ctors*) }
}
