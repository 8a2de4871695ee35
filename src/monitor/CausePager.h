#pragma once
// Pages through the causes of an alarm, each with its investigated and its corrective action. The three
// lists are indexed together; where the investigations or corrections are fewer than the causes, the page
// shows an empty text for them.

#include <optional>
#include <string>
#include <vector>

class CausePager {
public:
    struct Page {
        std::string counter; // "Cause n/N"
        std::string cause;
        std::string investigation;
        std::string correction;
    };

    // New lists; the page goes back to the first cause.
    void Load(std::vector<std::string> causes, std::vector<std::string> investigations,
              std::vector<std::string> corrections);

    // Each moves the index (first; one back but not below the first; one on but not past the last) and
    // returns the page to show, or nothing when there are no causes (the shown texts then stay).
    std::optional<Page> First();
    std::optional<Page> Prev();
    std::optional<Page> Next();

    int Index() const { return m_nCauseIndex; }

private:
    std::optional<Page> Current() const;

    std::vector<std::string> m_vecCauses;
    std::vector<std::string> m_vecInvestigations;
    std::vector<std::string> m_vecCorrections;
    int m_nCauseIndex = 0;
};
