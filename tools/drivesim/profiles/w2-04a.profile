# W2-04A: 200 V class drive of the W2 series.
name W2-04A
include common.profile
family B
reg 0xC000 0x0204
# Series words equal: the model text beginning with "W2" marks the series
reg 0xC002 0x0210 0x0210
reg 0xC006 0x0105
reg 0xC00B 0x0001
text 0xC800 8 W2-04A
text 0xC808 8 W2B24110032
text 0xC811 11 WM-04A30B-B24
text 0xC81C 8 M24100771
text 0x3000 16 AXIS-2
