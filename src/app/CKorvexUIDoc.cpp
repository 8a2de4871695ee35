#include "app/CKorvexUIDoc.h"

CKorvexUIDoc::CKorvexUIDoc(QObject* parent) : QObject(parent) {}

CKorvexUIDoc::~CKorvexUIDoc() = default;
