#include "VantorQt/ScarnLinkingWindowController.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <cassert>
#include <cstring>

#include "Core/XPTrace.h"

namespace {
constexpr ULONG32 N = LINKING_SHEET_SIDE_CHANNELS;
constexpr UCHAR aucAlone[N] = {0x01, 0x02, 0x04, 0x08};
}  // namespace

ScarnLinkingWindowController::ScarnLinkingWindowController(CLinkingSheetDevice* pcDevice) : m_pcDevice(pcDevice) {
  assert(pcDevice && "device");
  m_pcDevice->vGetLinks(m_aucLinking);
  QVBoxLayout* pcLayout = pcLayOut(QStringLiteral("Channel Linking"));

  // One triangular matrix per side: captions along the top and the left,
  // a box on and above the diagonal.
  auto fnSide = [this, pcLayout](const QString& strTitle, bool bInputs, QList<QCheckBox*>& cBoxes) {
    auto* pcBox = new QGroupBox(strTitle);
    auto* pcGrid = new QGridLayout(pcBox);
    for (ULONG32 k = 0; k < N; ++k) {
      const QString str = bInputs ? QString(QChar('A' + static_cast<int>(k))) : QString::number(k + 1);
      auto* pcTop = new QLabel(str);
      auto* pcLeft = new QLabel(bInputs ? QStringLiteral("Input ") + str : QStringLiteral("Output ") + str);
      pcGrid->addWidget(pcTop, 0, static_cast<int>(k) + 1, Qt::AlignCenter);
      pcGrid->addWidget(pcLeft, static_cast<int>(k) + 1, 0);
      if (bInputs && k == 2) {
        labelC = pcTop;
        labelInputC = pcLeft;
      } else if (bInputs && k == 3) {
        labelD = pcTop;
        labelInputD = pcLeft;
      }
    }
    const int iBase = bInputs ? 400 : 300;
    for (ULONG32 r = 0; r < N; ++r)
      for (ULONG32 c = r; c < N; ++c) {
        auto* pc = new QCheckBox;
        pc->setProperty("tag", iBase + 10 * static_cast<int>(r + 1) + static_cast<int>(c + 1));
        pcGrid->addWidget(pc, static_cast<int>(r) + 1, static_cast<int>(c) + 1, Qt::AlignCenter);
        connect(pc, &QCheckBox::clicked, this, [this, pc, bInputs] {
          if (bInputs)
            inputLinkChanged(pc);
          else
            outputLinkChanged(pc);
        });
        cBoxes.append(pc);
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
  assert(inputLinks.count() == 10 && "self.inputLinks.count == 10");
  assert(outputLinks.count() == 10 && "self.outputLinks.count == 10");
  pcAddButtons(pcLayout, QStringLiteral("OK"), [this] { okPressed(); }, [this] { cancelPressed(); });
  updateLinks();
}

int ScarnLinkingWindowController::iTag(const QCheckBox* pc) { return pc->property("tag").toInt(); }

void ScarnLinkingWindowController::vShowSide(const QList<QCheckBox*>& cBoxes, const UCHAR* pucBytes,
                                             ULONG32 ulVisible) {
  int i = 0;
  for (ULONG32 r = 0; r < N; ++r)
    for (ULONG32 c = r; c < N; ++c, ++i) {
      QCheckBox* pc = cBoxes[i];
      pc->setChecked((pucBytes[r] >> c) & 1);
      // Only the lowest channel of a group edits it.
      pc->setEnabled((pucBytes[r] & ((1u << r) - 1)) == 0);
      // Once hidden never shown again: each controller serves one sheet.
      if (r >= ulVisible || c >= ulVisible) pc->setVisible(false);
    }
}

void ScarnLinkingWindowController::updateLinks() {
  const ULONG32 ulInputs = m_pcDevice->ulGetNumInputs();
  vShowSide(inputLinks, m_aucLinking, ulInputs);
  vShowSide(outputLinks, m_aucLinking + N, N);
  if (ulInputs == 2)
    for (QLabel* pc : {labelC, labelD, labelInputC, labelInputD}) pc->setVisible(false);
}

void ScarnLinkingWindowController::vLinkChanged(QCheckBox* pcSender, int iBase, ULONG32 ulFirstByte,
                                                const char* pchSide) {
  const int t = iTag(pcSender) - iBase;
  const int iSource = t / 10 - 1, iLink = t % 10 - 1;
  const bool bOn = pcSender->isChecked();
  vXPTrace("%s link source=%d\tlink=%d\t%s\n", pchSide, iSource, iLink, bOn ? "ON" : "OFF");
  if (iSource < 0 || iLink < 0 || iSource >= static_cast<int>(N) || iLink >= static_cast<int>(N)) return;
  UCHAR* puc = m_aucLinking + ulFirstByte;
  if (iSource != iLink) {
    if (bOn) {
      // The two groups become one.
      const UCHAR ucMerged = static_cast<UCHAR>(puc[iSource] | puc[iLink]);
      puc[iSource] = ucMerged;
      for (ULONG32 k = 0; k < N; ++k)
        if (ucMerged & (1u << k)) puc[k] = ucMerged;
    } else {
      // The link channel leaves its group; the others stay together.
      const UCHAR m = static_cast<UCHAR>(1u << iLink);
      puc[iSource] = static_cast<UCHAR>(puc[iSource] & ~m);
      for (ULONG32 k = 0; k < N; ++k)
        if (puc[k] & m) puc[k] = static_cast<int>(k) == iLink ? m : static_cast<UCHAR>(puc[k] & ~m);
    }
  }
  updateLinks();  // a clicked diagonal box is turned back on
}

void ScarnLinkingWindowController::inputLinkChanged(QCheckBox* pcSender) { vLinkChanged(pcSender, 400, 0, "Input"); }

void ScarnLinkingWindowController::outputLinkChanged(QCheckBox* pcSender) {
  vLinkChanged(pcSender, 300, N, "Output");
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

bool ScarnLinkingWindowController::linkingChanged() {
  UCHAR auc[LINKING_SHEET_LINK_BYTES];
  m_pcDevice->vGetLinks(auc);
  return std::memcmp(auc, m_aucLinking, LINKING_SHEET_LINK_BYTES) != 0;
}

void ScarnLinkingWindowController::closeModal(ULONG32 ulCode) {
  if (bIsClosed()) return;
  if (ulCode != LINKING_SHEET_CANCEL && linkingChanged()) m_pcDevice->vSetLinks(m_aucLinking);
  CQtDialogController::closeModal(ulCode);
}
