#pragma once
// Arrival and removal of serial devices (USB serial adapters). Each event carries a device name; a USB
// device's name holds "VID_xxxx&PID_yyyy" (hexadecimal), built from what the system knows of the device,
// so the program can tell whether the adapter that returned is the one that was pulled.
//
// The system source is udev (tty devices), read on the watcher's thread through its event loop. Tests
// switch new watchers to the fake source and report events through fakeArrival/fakeRemoval.

#include <QObject>
#include <QString>
#include <memory>

class DeviceWatcher : public QObject {
    Q_OBJECT
public:
    enum class Source { System, Fake };

    explicit DeviceWatcher(QObject* parent = nullptr);
    ~DeviceWatcher() override;

    Source source() const { return m_source; }
    // The system source is open (false without udev, or on the fake source).
    bool isWatchingSystem() const;

    // The source of watchers created from now on (the system one unless a test says otherwise).
    static void setDefaultSource(Source source);
    // Reports an event to every watcher on the fake source, as the system would.
    static void fakeArrival(const QString& name);
    static void fakeRemoval(const QString& name);

    // The name udev events are reported with: the device node, then "#USB#VID_xxxx&PID_yyyy" when the
    // vendor and product ids (hexadecimal texts) are known.
    static QString deviceName(const QString& node, const QString& vendorId, const QString& productId);

signals:
    void deviceArrived(const QString& name);
    void deviceRemoved(const QString& name);

private:
    class Udev;
    Source m_source;
    std::unique_ptr<Udev> m_udev;
};

// Reads the vendor and product id from a device name: the four characters after the first "VID_" and the
// four characters 13 places after it (the form "VID_xxxx&PID_yyyy"), each as hexadecimal up to the first
// character that is not a hex digit. Returns false, leaving vid and pid alone, when the name has no "VID_"
// or ends before the product id's four characters.
bool ParseUsbIds(const QString& name, int& vid, int& pid);
