#include "params/ParaBlocks.h"

#include "link/ModbusLink.h"
#include "textconv/textconv.h"

#include <algorithm>

bool BuildParaBlocks(const std::vector<CKorvexPara>& paras, int userLevel, std::vector<ParaBlock>& blocks,
                     std::string& errText) {
    blocks.clear();
    for (size_t i = 0; i < paras.size(); ++i) {
        const CKorvexPara& p = paras[i];
        if (userLevel < p.Role)
            continue;
        const int n = p.ParameterLen / 2;
        unsigned int reg = 0;
        if (p.id.size() < 3 || !api_hexchar_to_uint(p.id.substr(2), reg, errText)) {
            if (errText.empty())
                errText = "参数号" + p.id + "不是十六进制数";
            return false;
        }
        if (!blocks.empty()) {
            CKorvexRequest& last = blocks.back().request;
            if (static_cast<int>(reg) == last.StartAddress + last.Count) {
                last.Count += n;
                blocks.back().paras.push_back(i);
                continue;
            }
        }
        blocks.push_back({CKorvexRequest(static_cast<int>(reg), n), {i}});
    }
    return true;
}

std::vector<CKorvexRequest> SplitBlock(const CKorvexRequest& block, int maxCount) {
    std::vector<CKorvexRequest> requests;
    for (int done = 0; done < block.Count; done += maxCount)
        requests.emplace_back(block.StartAddress + done, std::min(maxCount, block.Count - done));
    return requests;
}

int ReadParaBlock(const CKorvexRequest& block, std::vector<std::uint16_t>& words, int& failedStart) {
    words.assign(static_cast<size_t>(std::max(block.Count, 0)), 0);
    for (const CKorvexRequest& r : SplitBlock(block)) {
        const int rc =
            ReadRegistersOnce(r.StartAddress, r.Count, words.data() + (r.StartAddress - block.StartAddress));
        if (rc != 0) {
            failedStart = r.StartAddress;
            return rc;
        }
    }
    return 0;
}
