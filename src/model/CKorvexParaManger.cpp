#include "model/CKorvexParaManger.h"

#include <new>

std::atomic<CKorvexParaManger*> CKorvexParaManger::m_pInstance{nullptr};

CKorvexParaManger* CKorvexParaManger::CreateInstance() {
    if (!m_pInstance)
        m_pInstance = new (std::nothrow) CKorvexParaManger();
    return m_pInstance;
}

CKorvexParaManger* CKorvexParaManger::GetInstance() {
    return m_pInstance;
}

void CKorvexParaManger::DeleteInstance() {
    delete m_pInstance.exchange(nullptr);
}

void CKorvexParaManger::ClearParas() {
    if (CKorvexParaManger* manager = m_pInstance)
        manager->m_vecParas.clear();
}

CKorvexPara& CKorvexParaManger::FindPara(const std::string& id) {
    for (CKorvexPara& para : m_vecParas)
        if (para.id == id)
            return para;
    m_missed = CKorvexPara();
    return m_missed;
}

const CKorvexPara& CKorvexParaManger::FindParaConst(const std::string& id) const {
    for (const CKorvexPara& para : m_vecParas)
        if (para.id == id)
            return para;
    return m_missedConst;
}
