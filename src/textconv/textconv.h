#pragma once
// Text conversions used across the program: UTF-8 <-> GBK for files and drive text fields, hexadecimal text
// <-> integers for parameter values and register numbers, and integers as binary digit strings.
//
// The functions that can fail return 0 and put a readable reason into errText; nonzero means the output
// argument holds the result. Outputs are left unchanged on failure.

#include <cstdint>
#include <string>

int api_utf8_to_gbk(const std::string& utf8, std::string& gbk, std::string& errText);
int api_gbk_to_utf8(const std::string& gbk, std::string& utf8, std::string& errText);

// Hexadecimal text to integer: optional surrounding blanks, 1..8 hexadecimal digits (either case) and an
// optional trailing "H"/"h", as parameter value texts are written ("00FFH"). Up to 32 bits; the signed
// variant returns the 32-bit pattern as int ("FFFFFFFFH" -> -1).
int api_hexchar_to_uint(const std::string& text, unsigned int& value, std::string& errText);
int api_hexchar_to_int(const std::string& text, int& value, std::string& errText);

// Integer to upper-case hexadecimal text: free width without "H" ("1A"), 16-bit as 4 digits + "H" ("001AH"),
// 32-bit as 8 digits + "H" ("0000001AH").
int api_uint_to_hexchar(unsigned int value, std::string& text, std::string& errText);
int api_uint16_to_hexchar(unsigned int value, std::string& text, std::string& errText);
int api_uint32_to_hexchar(unsigned int value, std::string& text, std::string& errText);

// The low `digits` bits of value as '0'/'1' characters, most significant first (1..64 digits; other counts
// give an empty text).
std::string api_int_to_bichar(std::int64_t value, int digits);
