#include "app/ApplicationIdentity.h"

#include <QCoreApplication>

namespace zodi {

void SetApplicationIdentity() { QCoreApplication::setApplicationName(QStringLiteral("zodidavudozi")); }

}  // namespace zodi
