#include "check_box_style.h"

#include <QCheckBox>
#include <QPainter>
#include <QStyleOption>

CheckBoxStyle::CheckBoxStyle()
    : QProxyStyle("Fusion")
{}

void CheckBoxStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option,
                                  QPainter *painter, const QWidget *widget) const
{
    // Fusion's focus frame is the highlight, mostly transparent: about 1.6:1 against the dark
    // window, where a keyboard user loses it. Drawn, as Fusion's is, only once the keyboard has
    // moved the focus, in the highlight itself: over 5:1 all round.
    if (element == PE_FrameFocusRect && qobject_cast<const QCheckBox *>(widget)) {
        if (!(option->state & State_KeyboardFocusChange))
            return;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setBrush(Qt::NoBrush);
        painter->setPen(option->palette.highlight().color());
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        painter->restore();
        return;
    }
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
