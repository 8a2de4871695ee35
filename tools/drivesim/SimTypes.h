#pragma once
// What a test scripts into the simulated drive (faults) and what it reads back (the request log, counters).

#include <chrono>
#include <cstdint>
#include <vector>

// How the drive answers one request.
struct SimFault {
    enum class Kind { None, NoReply, Late, BadCrc, Exception };
    Kind kind = Kind::None;
    int exceptionCode = 0;
    std::chrono::milliseconds delay{0};

    static SimFault none() { return {}; }
    // The request is lost: no reply, nothing written.
    static SimFault noReply() { return {Kind::NoReply, 0, {}}; }
    // The normal reply, sent `delay` later than usual.
    static SimFault late(std::chrono::milliseconds delay) { return {Kind::Late, 0, delay}; }
    // The request is carried out, the reply's CRC is wrong.
    static SimFault badCrc() { return {Kind::BadCrc, 0, {}}; }
    // An exception reply with any code (1..11 standard, 12 and up unknown to a master); nothing written.
    static SimFault exception(int code) { return {Kind::Exception, code, {}}; }
};

// One request the drive received (a frame with a good CRC).
struct SimRequest {
    enum class Outcome { Answered, Exception, NoReply, Late, BadCrc, Absent };

    std::chrono::steady_clock::time_point time; // when its first byte arrived
    int slave = 0;
    int function = 0;
    int address = 0;
    int count = 0;                // registers read or written
    std::vector<uint16_t> values; // the values written (6, 16) or returned (3)
    Outcome outcome = Outcome::Answered;
    int exceptionCode = 0;   // for Outcome::Exception
    bool overlapped = false; // arrived while a reply to an earlier request was still pending
};

struct SimCounters {
    int crcErrors = 0;     // frames whose CRC was wrong
    int framingErrors = 0; // bytes that made no frame before the line fell silent
    int overlapping = 0;   // requests that arrived while a reply was still pending
    int silences = 0;      // times the line fell silent with bytes that made no request yet
};
