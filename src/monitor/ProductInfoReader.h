#pragma once
// The ten reads of the product information, in their order, each filling its field as soon as it
// succeeded. The first failed read is reported (the tag of its step) and ends the reading; the fields after
// it keep what they showed.

#include <functional>
#include <string>

// The fields, by the control id that shows them.
enum ProductInfoField {
    kFieldDriveModel = 1151,
    kFieldSoftwareVersion = 1153,
    kFieldSpecialSpec = 1155,
    kFieldFpgaVersion = 1157,
    kFieldDriveSerial = 1159,
    kFieldMotorModel = 1161,
    kFieldEncoderType = 1163,
    kFieldResolution = 1165,
    kFieldEncoderVersion = 1167,
    kFieldMotorSerial = 1169,
};

using ProductFieldSetter = std::function<void(ProductInfoField field, const std::string& text)>;

// The caller holds the exchange lock; a failure's box is shown with it released. True when all ten reads
// succeeded.
bool ReadProductInfo(bool english, const ProductFieldSetter& setField);
