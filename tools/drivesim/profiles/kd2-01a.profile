# KD2-01A: 200 V class drive of the KD series.
name KD2-01A
include common.profile
family A
reg 0xC000 0x0101
# Series words equal: the series is told by the model text
reg 0xC002 0x0105 0x0105
reg 0xC006 0x0213
# Voltage class 1 (200 V)
reg 0xC00B 0x0001
text 0xC800 8 KD2-01A
text 0xC808 8 KD2A24060117
text 0xC811 11 KM-01A30B-A24
text 0xC81C 8 M24050012
text 0x3000 16 AXIS-1
