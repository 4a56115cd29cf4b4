# Entry of the frame-cost program under qemu-mipsel: the frame count is the argument count
# less one; the program's result is the exit status (Linux o32 exit call). frame_cost_write
# (descriptor, bytes, count) is the Linux o32 write call, for the figures the program prints.
	.text
	.globl	__start
	.ent	__start
__start:
	lw	$a0, 0($sp)
	addiu	$a0, $a0, -1
	jal	frame_cost_main
	nop
	move	$a0, $v0
	li	$v0, 4001
	syscall
	.end	__start

	.globl	frame_cost_write
	.ent	frame_cost_write
frame_cost_write:
	li	$v0, 4004
	syscall
	jr	$ra
	nop
	.end	frame_cost_write
