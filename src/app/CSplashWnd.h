#pragma once
// The splash window shown for three seconds at start-up: a frameless window exactly the size of its
// picture, centred on the screen.

#include <QPixmap>
#include <QWidget>

class CSplashWnd : public QWidget {
    Q_OBJECT
public:
    enum { IDB_SPLASH = 423 };

    CSplashWnd();
    // Makes the picture and sizes the window to it; false for an unknown picture id.
    bool CreateFromBitmap(int bitmapId);
    // Shows the window centred for the given time, keeping the GUI alive, then hides it.
    void ShowFor(int milliseconds);

    // The program's own splash picture.
    static QPixmap SplashPicture();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_bitmap;
};
