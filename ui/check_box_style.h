#pragma once

#include <QProxyStyle>

// The "Fusion" style, with the check box's indicator outlined so that it stands out from a dark
// window, ticked or not: Fusion draws that outline a shade darker than the window itself.
class CheckBoxStyle : public QProxyStyle
{
public:
    CheckBoxStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
};
