#include "check_box_style.h"

#include <QPainter>
#include <QStyleOption>

CheckBoxStyle::CheckBoxStyle()
    : QProxyStyle("Fusion")
{}

void CheckBoxStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option,
                                  QPainter *painter, const QWidget *widget) const
{
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    if (element != PE_IndicatorCheckBox)
        return;
    // Over Fusion's own edge, in crisp pixels: the window's text colour toned down, far above the
    // 3:1 that a control's parts need against the window.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(option->palette.windowText().color().darker(150));
    painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
    painter->restore();
}
