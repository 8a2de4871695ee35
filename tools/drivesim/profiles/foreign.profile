# A drive of another maker that answers like a KD2-01A but does not carry the family's identification text.
include kd2-01a.profile
name FOREIGN
text 0xC700 16 OTHER MAKER SERVO DRIVE MODEL X
