#pragma once
// One block of consecutive holding registers read in one request; the parameter readers merge the
// registers of neighbouring parameters into such blocks.

class CKorvexRequest {
public:
    CKorvexRequest() = default;
    CKorvexRequest(int start, int count) : StartAddress(start), Count(count) {}
    virtual ~CKorvexRequest() = default;

    int StartAddress = 0;
    int Count = 0;
};
