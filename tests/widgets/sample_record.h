#pragma once
// A record with a text and a number property, filled by the BaseModel tests
// and its fuzz target.

#include "widgets/base_model.h"

class SampleRecord : public widgets::BaseModel {
public:
    void setTitle(const QString& t) { title = t; }
    void setPageCount(quint64 n) { pageCount = n; }
    void setP_code(const QString& c) { p_code = c; }
    QString title = "unset";
    quint64 pageCount = 99;
    QString p_code = "unset";

protected:
    const PropertyTable& properties() const override {
        static const PropertyTable table = PropertyTable::of<SampleRecord>({
            {"title", &SampleRecord::setTitle},
            {"pageCount", &SampleRecord::setPageCount},
            {"p_code", &SampleRecord::setP_code},
        });
        return table;
    }
};
