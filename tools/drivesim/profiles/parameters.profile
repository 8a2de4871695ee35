# Parameter defaults (PnXXX is register 0xXXX; 4-byte parameters are two registers, low word first).
# Basic function selections
reg 0x000 0x0000 0x0000 0x0000 0x0010
reg 0x006 0x0002 0x0000 0x4000 0x0000 0x0000 0x0000
reg 0x00B 0x0000 0x0000 0x0000
reg 0x080 0x0000 0x0000
# Gains: speed loop gain, speed integral time, position loop gain, inertia ratio, second gains
reg 0x100 400 2000 400 100 400 2000 400
reg 0x10B 0x0000 0x0000 0x0000
reg 0x121 100 100
reg 0x140 0x0100 0x0000
# Position control: electronic gear ratio (32-bit numerator and denominator)
reg 0x200 0x0000
reg32 0x20E 16
reg32 0x210 1
reg 0x212 2048 0
# Speed control: JOG speed, soft start times, linear JOG speed
reg 0x300 600 100 200 300 500 0 0
reg 0x383 50
# Torque control: filter, limits
reg 0x400 30 100 800 800
reg 0x40C 10000
# Input and output signal selections
reg 0x50A 0x8100 0x6548 0x8888 0x8888
reg 0x50E 0x3211 0x0000 0x0000 0x0000
# Program JOG: pattern, distance (32-bit), speed, acceleration time, waiting time, number of movements
reg 0x530 0
reg32 0x531 32768
reg 0x533 500 100 100 1
reg 0x585 50
# Advanced settings guard
reg 0xE01 0x0000
