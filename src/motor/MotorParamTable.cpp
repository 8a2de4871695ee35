#include "motor/MotorParamTable.h"

#include "motor/MotorLanguage.h"

#include <cctype>

const MotorParamDef g_MotorParamTable[kMotorParamCount] = {
    {"PnE00", 1, "电机代码", "Motor Code", "-"},
    {"PnE01", 1, "高级功能选择参数1", "Advance Function Selections 1", "-"},
    {"PnE04", 1, "BiSS/EnDat编码器设置", "BiSS/EnDat Encoder Setting", "-"},
    {"PnE07", 0, "编码器解析度", "Encoder Resolution", "Pulse"},
    {"PnF02", 0, "电机功率", "Motor Power", "W"},
    {"PnF03", 1, "最高转速|额定转速", "Max Speed | Rated Speed", "R:100rpm | 100rpm  L:100mm/s | 100mm/s"},
    {"PnF04", 1, "极数|电机超速检出值", "Poles | Over Speed Ratio", "- | %"},
    {"PnF05", 0, "额定扭矩(推力)", "Continuous Torque", "R:0.01Nm L:1N"},
    {"PnF06", 0, "最大扭矩(推力)百分比", "Max Torque Ratio", "%"},
    {"PnF07", 0, "额定电流", "Continuous Current", "0.1A"},
    {"PnF08", 0, "最大电流", "Peak Current", "0.1A"},
    {"PnF09", 0, "反电动势", "Voltage Constant per phase", "R:0.1mV/rpm L:0.1V/(m/s)"},
    {"PnF0A", 0, "q轴电感", "Lq Inductance", "0.01mH"},
    {"PnF0B", 0, "线圈阻抗", "Phase Resistance", "mR"},
    {"PnF0C", 0, "本体惯量(质量)", "Rotor Inertia", "R:10^-6Kg.m^2 L:0.01Kg"},
    {"PnF0D", 0, "d轴电感", "Ld Inductance", "mH"},
    {"PnF0E", 1, "速度指数|功率指数", "Speed Exponent | Power Exponent", "-"},
    {"PnF0F", 1, "flg_wf开关", "Advance Function Selections 2", "-"},
    {"PnF10", 0, "d轴增益", "Axis d Gain", "-"},
    {"PnF11", 0, "d轴积分时间", "Axis d Integral Time Constant", "-"},
    {"PnF12", 0, "q轴增益", "Axis q Gain", "-"},
    {"PnF13", 0, "q轴积分时间", "Axis q Integral Time Constant", "-"},
    {"PnF14", 0, "初始定位角", "Pole Offset Angle", "Degree"},
    {"PnF15", 0, "半周期磁极距", "Half Cycle Magnetic Pitch", "mm"},
    {"PnF16", 0, "异步拖动幅值", "Asynchronous drag amplitude", "-"},
    {"PnF17", 0, "异步拖动频率", "Asynchronous drive frequency", "-"},
    {"PnF18", 1, "惯量指数|扭矩指数", "Inertia Exponent | Torque Exponent", "-"},
    {"PnF19", 1, "过载检测中间电流|过载检测基电流", "Middle Torque | Base Torque", "10% | 1%"},
    {"PnF1A", 0, "过载检测中间电流2", "Max Torque", "1%"},
    {"PnF1B", 1, "过载检测中间时间2|过载检测中间时间", "Middle Time 2  | Middle Time 1", "1s | 10s"},
    {"PnF1C", 1, "PWM频率|电机相序选择", "PWM Freq | Motor Phase Sequence", "-"},
    {"PnF1D", 0, "超前角0", "Lead Angle 0", "Degree"},
    {"PnF1E", 0, "超前角1", "Lead Angle 1", "Degree"},
    {"PnF1F", 0, "超前角2", "Lead Angle 2", "Degree"},
};

std::string g_strDriveMotorModel;

int ParamNumberAddress(const std::string& number) {
    if (number.size() < 3)
        return -1;
    int address = 0;
    for (size_t i = number.size() - 3; i < number.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(number[i]);
        if (!std::isxdigit(c))
            return -1;
        address = address * 16 + (std::isdigit(c) ? c - '0' : std::toupper(c) - 'A' + 10);
    }
    return address;
}

int MotorParamAddress(int row) {
    return ParamNumberAddress(g_MotorParamTable[row].m_strNumber);
}

const char* MotorParamName(int row) {
    return MotorTr(g_MotorParamTable[row].m_strNameCn, g_MotorParamTable[row].m_strNameEn);
}
