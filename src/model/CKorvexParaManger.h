#pragma once
// The process-wide parameter definitions of the drive type in use, loaded once at start-up. Only the
// parameter loader creates the instance; readers use GetInstance and test it for null.

#include "model/CKorvexPara.h"

#include <atomic>
#include <string>
#include <vector>

class CKorvexParaManger {
public:
    virtual ~CKorvexParaManger() = default;

    static CKorvexParaManger* CreateInstance();
    static CKorvexParaManger* GetInstance();
    static void DeleteInstance();
    // Empties the definitions of the existing instance; the groups and the drive-type text stay.
    static void ClearParas();

    // The record with exactly this number (case-sensitive). An undefined number yields a record owned by
    // the manager holding the defaults of CKorvexPara(), reset before every miss, so a caller writing into
    // it changes no definition.
    CKorvexPara& FindPara(const std::string& id);
    const CKorvexPara& FindParaConst(const std::string& id) const;

    std::vector<CKorvexPara> m_vecParas;      // sorted by id, no two alike
    std::string m_szServoType;                // selects the parameter set of the file
    std::vector<std::string> m_vecParaPhases; // group names; group 0 holds every parameter

private:
    CKorvexParaManger() = default;

    CKorvexPara m_missed;
    const CKorvexPara m_missedConst{};
    static std::atomic<CKorvexParaManger*> m_pInstance;
};
