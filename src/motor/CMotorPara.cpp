#include "motor/CMotorPara.h"

void CMotorPara::CopyNumbers(const CMotorPara& other) {
    const std::string model = m_strModel;
    *this = other;
    m_strModel = model;
}
