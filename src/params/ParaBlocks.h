#pragma once
// The merged reading of all shown parameters: consecutive registers of neighbouring parameters form one
// block, and each block is read in requests of at most 125 registers (the most one Modbus read may ask for),
// one attempt each, without the pauses and retries of ReadRegisters.

#include "model/CKorvexPara.h"
#include "model/CKorvexRequest.h"

#include <cstdint>
#include <string>
#include <vector>

// The most registers one read request asks for.
constexpr int kMaxRegistersPerRead = 125;

struct ParaBlock {
    CKorvexRequest request;    // first register and register count
    std::vector<size_t> paras; // indexes of the block's parameters in the definition list, in register order
};

// The blocks of the parameters the user level may see (Role <= userLevel), in list order. False with the
// conversion's message when a shown parameter's number is not "Pn" and hexadecimal digits.
bool BuildParaBlocks(const std::vector<CKorvexPara>& paras, int userLevel, std::vector<ParaBlock>& blocks,
                     std::string& errText);

// The requests that read one block: from its start, 125 registers each, the last one what remains.
std::vector<CKorvexRequest> SplitBlock(const CKorvexRequest& block, int maxCount = kMaxRegistersPerRead);

// Reads a block into words (resized to the block) with one attempt per request (ReadRegistersOnce). Returns
// 0, or the failed request's result with failedStart set to its first register; what that request met is
// the calling thread's last exchange failure.
int ReadParaBlock(const CKorvexRequest& block, std::vector<std::uint16_t>& words, int& failedStart);
