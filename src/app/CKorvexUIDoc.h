#pragma once
// The program's single document. It holds no data; the parameter editor command (Edit Parameter) belongs to
// it and is attached by the parameter editing feature.

#include <QObject>

class CKorvexUIDoc : public QObject {
    Q_OBJECT
public:
    explicit CKorvexUIDoc(QObject* parent = nullptr);
    ~CKorvexUIDoc() override;
};
