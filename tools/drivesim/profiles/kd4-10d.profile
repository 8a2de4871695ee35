# KD4-10D: 400 V class drive of the KD series.
name KD4-10D
include common.profile
family A
reg 0xC000 0x0410
# Series words differ: the low four bits of the second word (0) say "not W2"
reg 0xC002 0x0301 0x0300
reg 0xC006 0x0220
# Voltage class 2 (400 V)
reg 0xC00B 0x0002
text 0xC800 8 KD4-10D
text 0xC808 8 KD4D24020009
text 0xC811 11 KM-10D20B-D24
text 0xC81C 8 M24010388
reg 0xC01D 30 2
text 0x3000 16 AXIS-3
