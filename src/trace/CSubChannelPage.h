#pragma once
// A channel page of the trace dialog's tab window: per channel a name box, a colour swatch and a
// Display/Hidden pair that shows or hides the channel's curve in the trace picture, in the channel's colour
// on a black ground. The data page and the IO page differ only in their resource and control ids. The pages
// hold no settings: the trace dialog writes what they show.

#include "platform/ui/DialogTemplate.h"

#include <QString>
#include <array>
#include <cstdint>

class CTracePicture;

class CSubChannelPage : public QWidget {
    Q_OBJECT
public:
    struct ChannelIds {
        int frame;
        int labels[2]; // 0 = none
        int name, color;
        int display, displayLabel, hidden, hiddenLabel;
    };
    struct Ids {
        int dialog;
        ChannelIds channels[3];
        int firstPictureChannel; // 0 for Data1..3, 3 for IO1..3
        const char* labelTexts[3][2];
    };

    bool OnInitDialog();
    // The three colours into m_colors, the swatches and the channel texts.
    void SetColors(const std::array<uint32_t, 3>& colours);
    // Channel 0..2: its name (empty when not in use) and whether its Display/Hidden pair can be used.
    void ShowChannel(int channel, const QString& name, bool inUse);
    // Marks Display or Hidden of each channel from the picture's channel-visible flags, so the pair says
    // what the picture draws.
    void ShowVisibleFlags();
    // A click on Display (show) or Hidden of channel 0..2.
    void OnClickedShow(int channel, bool show);

    std::array<uint32_t, 3> m_colors{};
    CTracePicture* m_pPicture = nullptr;

protected:
    CSubChannelPage(const Ids& ids, const std::array<uint32_t, 3>& colours);

private:
    void ApplyColors();

    const Ids& m_ids;
};
