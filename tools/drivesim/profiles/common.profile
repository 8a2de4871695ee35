# What every simulated drive of the family shares: parameter defaults, status at rest, alarm history and
# the monitor values that move by themselves. Drive profiles include this first and override what differs.
include parameters.profile

# Status at rest: servo ready (bit 0), main power on (bit 13), servo off (bit 16), position mode, base
# blocked, no alarm.
reg 0xE110 0x2001 0x0000
reg 0xE130 0x0006 0x0000
reg 0xE50A 0x0000
reg 0xE51B 6
reg 0xE51C 1
# Write prohibition off
reg 0x2020 0

# Alarm history, newest first, and its time stamps (ten 32-bit values, low word first, 0.1 s)
reg 0xE500 0x0710 0x0C90 0x0020 0 0 0 0 0 0 0
reg32 0xE52A 1234567
reg32 0xE52C 1180020
reg32 0xE52E 904311

# Scale words of the trace signals (16384 = 1.0) and the motor kind (rotary, absolute encoder)
reg 0xE701 16384 16384
reg 0xE705 0x0200 0x0000

# Motor data at the last alarm: four signed words, one 32-bit value, one word, two signed words
reg 0xE800 1500 -12 35 4
reg32 0xE804 -20480
reg 0xE820 310
reg 0xE822 28 -3

# Encoder type (absolute) and encoder software version
reg 0xC00D 0x0100
reg 0xC00E 3
# Maximum speed 60 x 10^2 min-1
reg 0xC01D 60 2
# Encoder resolution (2^24 pulses a turn) and linear scale pitch (100 nm)
reg32 0xC022 16777216
reg32 0xC02A 100
# Standard specification
reg 0xC005 0

# Monitor values that wander: motor speed, speed reference, torque, position error
move 0xE000 0 3 1700
move 0xE001 0 2 2300
move 0xE002 0 5 1300
move 0xE004 0 4 900

# The monitor registers the views read (the status, motion, input and output definitions); those not seeded
# above read 0.
readable 0xE000 11
readable 0xE00C 7
readable 0xE014 3
readable 0xE018 2
readable 0xE020 4
readable 0xE51B 2
