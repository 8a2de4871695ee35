# What every simulated drive of the family shares: parameter defaults, status at rest, alarm history and
# the monitor values that move by themselves. Drive profiles include this first and override what differs.
include parameters.profile

# Status at rest: servo ready (bit 0), main power on (bit 13), servo off (bit 16), position mode, base
# blocked, no alarm.
reg 0xE110 0x2001 0x0000
reg 0xE130 0x0006 0x0000
# The current alarm and the word after it (the motor settings read the two together).
reg 0xE50A 0x0000 0x0000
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

# The identity words, the alarm history's time stamps and the motor data at the last alarm read 0 unless set
# above.
readable 0xC000 0x30
readable 0xE52A 20
readable 0xE800 0x24

# The registers the program writes, besides the parameters ("param" lines) and the function and command
# registers that a behaviour answers (0x2000, 0x2001, 0x2004, 0x2005, 0x2006, 0x2007, ...). Each is
# read back as written.
writable 0x2003 1      # write protection setting
writable 0x2008 1      # the function's mode word (JOG 10, program JOG 3, pole detection 2, servo on 1)
writable 0x2020 1      # write prohibition: the pole detection clears it before it starts
writable 0x2050 3      # custom tuning: mode and its two levels
readable 0x2053 3      # custom tuning: countermeasure, notch and anti-resonance status
writable 0x2062 1      # Easy FFT amplitude
writable 0x2080 2      # encoder EEPROM: area and key
writable 0x2085 2      # pole detection: drag option words
readable 0x2087 3      # pole detection: drag angle, status and flags
readable 0xE083 1      # pole detection: inching angle
writable 0x2090 4      # autotuning: load movement, tuning mode, moving distance (32-bit)
writable 0x2095 1      # anti-resonance: mechanism
writable 0x20A0 4      # anti-resonance: detection and setting
writable 0x20B0 2      # vibration suppression: frequency
writable 0x20E0 1      # tuning-less level
writable 0x2300 2      # inertia identification: mode and start
readable 0x2302 1      # inertia identification: status
writable 0x2303 1      # inertia identification: conditions
writable 0x2100 11     # trace control block: mode, format, cycle, ..., ring length
writable 0x2120 0x40   # trace channel companions and sources (data 0x2120/0x2130, I/O 0x2140/0x2150)
writable 0x2200 4      # trace trigger: pre-trigger, trigger A and its level
writable 0x2208 4      # trace trigger: condition, trigger B and its level
writable 0x2C00 64     # encoder EEPROM image
writable 0x3000 16     # axis name
writable 0x3050 16     # motor model name block (marker and name)
writable 0xA000 0x1008 # identification reference table (171 blocks of 24 registers)
