/*
 * Shows the device's output link masks as one triangle of boxes and edits them in a working copy.
 * The constructor reads the masks, builds and names the boxes and draws them; a click or reset
 * then changes the copy and redraws the matrix from it. linkingChanged compares the copy with
 * masks freshly read from the device.
 */
#include "VantorQt/TarvexLinkingWindowController.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <cassert>
#include <cstring>

#include "Core/XPTrace.h"
#include "VantorQt/LinkMatrix.h"

namespace {
constexpr ULONG32 N = TarvexLinkingWindowController::OUTPUTS;
// Two digits each for row and column.
const SLinkMatrixTags TAGS{N, 30000, 100};
// The masks hold outputs 1-16 only.
constexpr ULONG32 MASK_BITS = 0xFFFF;
}  // namespace

TarvexLinkingWindowController::TarvexLinkingWindowController(COutputLinkingSheetDevice* pcDevice)
    : m_pcDevice(pcDevice) {
  assert(pcDevice && "device");
  m_pcDevice->vGetOutputLinks(m_aulLinking);
  QVBoxLayout* pcLayout = pcLayOut(QStringLiteral("Output Linking"));
  auto* pcBox = new QGroupBox(QStringLiteral("Output Links"));
  auto* pcGrid = new QGridLayout(pcBox);
  pcGrid->setHorizontalSpacing(2);
  pcGrid->setVerticalSpacing(2);
  // Only the boxes are kept from the result; updateLinks hides no captions here, so their pointers
  // aren't needed.
  outputLinks = sAddLinkMatrix(
                    pcGrid, TAGS, [](ULONG32 k) { return QString::number(k + 1); },
                    [](ULONG32 k) { return QStringLiteral("Output ") + QString::number(k + 1); }, this,
                    [this](QCheckBox* pc) { outputLinkChanged(pc); })
                    .cBoxes;
  // Starting c at r visits just the upper triangle, the only part that has boxes.
  for (ULONG32 r = 0; r < N; ++r)
    for (ULONG32 c = r; c < N; ++c)
      outputLinks[iLinkBoxIndex(N, r, c)]->setObjectName(QStringLiteral("linkCheck%1_%2").arg(r + 1).arg(c + 1));
  // 16 * 17 / 2 = 136, the diagonal included.
  assert(outputLinks.count() == static_cast<int>(BOXES) && "self.outputLinks.count == 136");
  auto* pcReset = new QPushButton(QStringLiteral("Reset Output Links"));
  connect(pcReset, &QPushButton::clicked, this, [this] { resetOutputLinksPressed(); });
  pcGrid->addWidget(pcReset, static_cast<int>(N) + 1, 0, 1, static_cast<int>(N) + 1);
  pcLayout->addWidget(pcBox);
  pcAddButtons(pcLayout, QStringLiteral("OK"), [this] { okPressed(); }, [this] { cancelPressed(); });
  updateLinks();
}

QCheckBox* TarvexLinkingWindowController::linkCheck(ULONG32 ulRow, ULONG32 ulColumn) const {
  // The row needs no upper check of its own: row 17 passes the second test only with a column of
  // 17 or more, which fails the third.
  if (ulRow < 1 || ulColumn < ulRow || ulColumn > N) return nullptr;
  return outputLinks[iLinkBoxIndex(N, ulRow - 1, ulColumn - 1)];
}

int TarvexLinkingWindowController::iTag(const QCheckBox* pc) { return iLinkBoxTag(pc); }

void TarvexLinkingWindowController::updateLinks() { vShowLinkMatrix(outputLinks, N, m_aulLinking, N); }

void TarvexLinkingWindowController::outputLinkChanged(QCheckBox* pcSender) {
  bApplyLinkBox<ULONG32>(m_aulLinking, TAGS, pcSender, "Output", MASK_BITS);
  updateLinks();  // a clicked diagonal box is turned back on
}

void TarvexLinkingWindowController::resetOutputLinksPressed() {
  vXPTrace("Reset Output Links\n");
  // k stays below 16, so the highest bit set is 0x8000, inside MASK_BITS.
  for (ULONG32 k = 0; k < N; ++k) m_aulLinking[k] = 1u << k;
  updateLinks();
}

bool TarvexLinkingWindowController::linkingChanged() {
  ULONG32 aul[N];
  m_pcDevice->vGetOutputLinks(aul);
  // The size is in bytes, 64 for the sixteen masks; passing N would compare just the first four.
  return std::memcmp(aul, m_aulLinking, sizeof(aul)) != 0;
}
