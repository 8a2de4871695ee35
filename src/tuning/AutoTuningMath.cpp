#include "tuning/AutoTuningMath.h"

#include <cstdint>

namespace AutoTuningMath {

float ConvertDistance(int moveDistance, int ratioNum, int ratioDen, int encoderScale, int motorKind) {
    if (!CanConvertDistance(ratioDen, encoderScale))
        return 0.0f;
    float pulses;
    if (ratioNum != 0) {
        const int64_t reference = static_cast<int64_t>(moveDistance) * 1000;
        pulses = static_cast<float>(reference * ratioNum / ratioDen);
    } else {
        pulses = static_cast<float>(moveDistance * 1000.0 / ratioDen);
    }
    if (motorKind == kLinearMotor) {
        const float scaled = static_cast<float>(encoderScale) * pulses;
        return scaled / 1000000.0f;
    }
    return pulses / static_cast<float>(encoderScale);
}

bool CanConvertDistance(int ratioDen, int encoderScale) {
    return ratioDen != 0 && encoderScale != 0;
}

DistanceLimit LimitFor(int motorKind, int servoSoftVersion) {
    if (motorKind == kLinearMotor)
        return {5.0f, "The moving distance is greater than or equal to 5 mm.", "移动距离应不小于5mm!"};
    if (motorKind == kSmallMotor)
        return {0.05f, "The moving distance is greater than or equal to 0.05 r .", "移动距离应不小于0.05圈!"};
    const int firmware = static_cast<int16_t>(static_cast<uint32_t>(servoSoftVersion) >> 16);
    if (firmware < 0x260)
        return {0.5f, "The moving distance is greater than or equal to 0.5 r .", "移动距离应不小于0.5圈!"};
    return {0.25f, "The moving distance is greater than or equal to 0.25 r .", "移动距离应不小于0.25圈!"};
}

bool DistancePasses(float distance, float limit) {
    return distance >= limit || distance <= -limit;
}

int RunCommand(float distance) {
    return distance > 0.0f ? 2 : 3;
}

std::string MechanismDescription(int mechanism, bool chinese) {
    switch (mechanism) {
    case 1:
        return chinese
                   ? "适合于传送带等刚性较低机构的调整。"
                   : "Executes adjustment suitable for a relatively low-rigidity mechanism, such as a belt "
                     "mechanism.";
    case 2:
        return chinese
                   ? "适合于滚珠丝杆等刚性较高机构或线性电机的调整。无适合机构时请选择此类型。"
                   : "Executes adjustment suitable for relatively high-rigidity mechanism, such as a ball "
                     "screw or linear motor. Select this type if there is no applicable mechanism.";
    default:
        return chinese ? "适合于多刚体等高刚性结构的调整。"
                       : "Executes adjustment suitable for a high-rigidity mechanism, such as rigid model.";
    }
}

std::string AutoTuningModeDescription(int mode, bool chinese) {
    switch (mode) {
    case 1:
        return chinese
                   ? "进行标准的增益调整。除增益调整外，对馅波滤波器、A型抑制进行调整。"
                   : "The standard gain adjustment will be executed.In addition,automatic adjustments such "
                     "as notch filter and anti-resonance control can be executed.";
    case 2:
        return chinese ? "定位时进行优化调整。除增益调整外，对模型跟踪控制、馅波滤波器、A型抑制、振动抑制进行"
                         "调整。"
                       : "A gain adjustment specialized for positioning will be executed. In addition, the "
                         "following automatic adjustments can be executed: Model following control, notch "
                         "filter, anti-resonance control, and vibration suppression can be adjusted.";
    default:
        return chinese ? "在定位时，为了避免发生超调而进行调整。除增益调整外，对馅波滤波器、A型抑制、振动抑制"
                         "进行调整。"
                       : "The gain adjustment will be executed especially to prevent overshooting during "
                         "positioning applications. In addition, the following automatic adjustments can be "
                         "executed: Notch filter, anti-resonance control, and vibration suppression.";
    }
}

} // namespace AutoTuningMath
