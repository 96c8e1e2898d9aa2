#pragma once

#include <QProxyStyle>

// The "Fusion" style, with the check box's indicator outlined so that it stands out from a dark
// window, ticked or not: Fusion draws that outline a shade darker than the window itself. The
// check box's keyboard focus frame is outlined in the highlight, for the same reason.
class CheckBoxStyle : public QProxyStyle
{
public:
    CheckBoxStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
};
