/*
 * Edits channel links on a working copy of the device's link bytes, read in the constructor. A
 * click goes through inputLinkChanged or outputLinkChanged into that array, and updateLinks then
 * redraws both matrices from it, so the array and not the boxes holds the state. Inputs use the
 * first N bytes, outputs the next N. linkingChanged compares the copy with the device's current
 * bytes.
 */
#include "VantorQt/ScarnLinkingWindowController.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <cassert>
#include <cstring>

#include "Core/XPTrace.h"
#include "VantorQt/LinkMatrix.h"

namespace {
constexpr ULONG32 N = LINKING_SHEET_SIDE_CHANNELS;
// Byte k has only bit k set, so each channel is grouped with itself alone; the resets copy this
// over one side.
constexpr UCHAR aucAlone[N] = {0x01, 0x02, 0x04, 0x08};
// Inputs 400 + 10 (r + 1) + (c + 1), outputs 300 + the same.
const SLinkMatrixTags INPUT_TAGS{N, 400, 10};
// Output row 1, column 3 gets 300 + 10 + 3 = 313 and the same input box 413, so the tags of the
// two sides don't overlap.
const SLinkMatrixTags OUTPUT_TAGS{N, 300, 10};
}  // namespace

ScarnLinkingWindowController::ScarnLinkingWindowController(CLinkingSheetDevice* pcDevice) : m_pcDevice(pcDevice) {
  assert(pcDevice && "device");
  m_pcDevice->vGetLinks(m_aucLinking);
  QVBoxLayout* pcLayout = pcLayOut(QStringLiteral("Channel Linking"));

  // One triangular matrix per side.
  auto fnSide = [this, pcLayout](const QString& strTitle, bool bInputs, QList<QCheckBox*>& cBoxes) {
    auto* pcBox = new QGroupBox(strTitle);
    auto* pcGrid = new QGridLayout(pcBox);
    auto fnCaption = [bInputs](ULONG32 k) {
      return bInputs ? QString(QChar('A' + static_cast<int>(k))) : QString::number(k + 1);
    };
    const SLinkMatrix sMatrix = sAddLinkMatrix(
        pcGrid, bInputs ? INPUT_TAGS : OUTPUT_TAGS, fnCaption,
        [&](ULONG32 k) { return (bInputs ? QStringLiteral("Input ") : QStringLiteral("Output ")) + fnCaption(k); },
        this, [this, bInputs](QCheckBox* pc) { bInputs ? inputLinkChanged(pc) : outputLinkChanged(pc); });
    cBoxes = sMatrix.cBoxes;
    // Captions are kept for the input side alone, because updateLinks hides those of C and D
    // (indices 2 and 3) on a two-input device.
    if (bInputs) {
      labelC = sMatrix.cColumnLabels[2];
      labelD = sMatrix.cColumnLabels[3];
      labelInputC = sMatrix.cRowLabels[2];
      labelInputD = sMatrix.cRowLabels[3];
    }
    auto* pcReset = new QPushButton(bInputs ? QStringLiteral("Reset Input Links") : QStringLiteral("Reset Output Links"));
    connect(pcReset, &QPushButton::clicked, this, [this, bInputs] {
      if (bInputs)
        resetInputLinksPressed();
      else
        resetOutputLinksPressed();
    });
    pcGrid->addWidget(pcReset, static_cast<int>(N) + 1, 0, 1, static_cast<int>(N) + 1);
    pcLayout->addWidget(pcBox);
  };
  fnSide(QStringLiteral("Input Links"), true, inputLinks);
  fnSide(QStringLiteral("Output Links"), false, outputLinks);
  // A triangle of side 4 with its diagonal has 4 + 3 + 2 + 1 = 10 boxes.
  assert(inputLinks.count() == 10 && "self.inputLinks.count == 10");
  assert(outputLinks.count() == 10 && "self.outputLinks.count == 10");
  pcAddButtons(pcLayout, QStringLiteral("OK"), [this] { okPressed(); }, [this] { cancelPressed(); });
  // Comes after both sides are built because it needs the two box lists and the four caption
  // pointers, which are null until then.
  updateLinks();
}

int ScarnLinkingWindowController::iTag(const QCheckBox* pc) { return iLinkBoxTag(pc); }

void ScarnLinkingWindowController::updateLinks() {
  const ULONG32 ulInputs = m_pcDevice->ulGetNumInputs();
  vShowLinkMatrix(inputLinks, N, m_aucLinking, ulInputs);
  vShowLinkMatrix(outputLinks, N, m_aucLinking + N, N);
  if (ulInputs == 2)
    for (QLabel* pc : {labelC, labelD, labelInputC, labelInputD}) pc->setVisible(false);
}

void ScarnLinkingWindowController::inputLinkChanged(QCheckBox* pcSender) {
  bApplyLinkBox<UCHAR>(m_aucLinking, INPUT_TAGS, pcSender, "Input", 0xFF);
  updateLinks();  // a clicked diagonal box is turned back on
}

void ScarnLinkingWindowController::outputLinkChanged(QCheckBox* pcSender) {
  bApplyLinkBox<UCHAR>(m_aucLinking + N, OUTPUT_TAGS, pcSender, "Output", 0xFF);
  updateLinks();
}

void ScarnLinkingWindowController::resetInputLinksPressed() {
  vXPTrace("Reset Input Links\n");
  std::memcpy(m_aucLinking, aucAlone, N);
  updateLinks();
}

void ScarnLinkingWindowController::resetOutputLinksPressed() {
  vXPTrace("Reset Output Links\n");
  std::memcpy(m_aucLinking + N, aucAlone, N);
  updateLinks();
}

// Reads the device again instead of remembering the opening state, so links changed and then
// changed back count as unchanged.
bool ScarnLinkingWindowController::linkingChanged() {
  UCHAR auc[LINKING_SHEET_LINK_BYTES];
  m_pcDevice->vGetLinks(auc);
  return std::memcmp(auc, m_aucLinking, LINKING_SHEET_LINK_BYTES) != 0;
}
