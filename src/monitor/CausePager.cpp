#include "monitor/CausePager.h"

#include <algorithm>

namespace {
std::string Entry(const std::vector<std::string>& list, int index) {
    return index < static_cast<int>(list.size()) ? list[index] : std::string();
}
} // namespace

void CausePager::Load(std::vector<std::string> causes, std::vector<std::string> investigations,
                      std::vector<std::string> corrections) {
    m_vecCauses = std::move(causes);
    m_vecInvestigations = std::move(investigations);
    m_vecCorrections = std::move(corrections);
    m_nCauseIndex = 0;
}

std::optional<CausePager::Page> CausePager::First() {
    m_nCauseIndex = 0;
    return Current();
}

std::optional<CausePager::Page> CausePager::Prev() {
    m_nCauseIndex = std::max(m_nCauseIndex - 1, 0);
    return Current();
}

std::optional<CausePager::Page> CausePager::Next() {
    const int n = static_cast<int>(m_vecCauses.size());
    m_nCauseIndex = std::min(m_nCauseIndex + 1, std::max(n - 1, 0));
    return Current();
}

std::optional<CausePager::Page> CausePager::Current() const {
    const int n = static_cast<int>(m_vecCauses.size());
    if (n == 0)
        return std::nullopt;
    return Page{"Cause " + std::to_string(m_nCauseIndex + 1) + "/" + std::to_string(n),
                m_vecCauses[m_nCauseIndex], Entry(m_vecInvestigations, m_nCauseIndex),
                Entry(m_vecCorrections, m_nCauseIndex)};
}
