/*
 * Checks a meter object that only holds a level: setting it stores the value without producing a
 * message, and there is no device block to read or write.
 */
#include <gtest/gtest.h>

#include "Core/ProcObjs/MeterObj.h"

namespace {

TEST(MeterObj, HoldsALevelAndNeverSends) {
  CMeterObj c;
  // Different levels with and without sending show that both calls store. The second leaves -900,
  // which the later checks rely on.
  for (bool bSend : {true, false}) {
    const CParam cLevel = CParam::cMakeGain(CParamRef(8, 1, 9, 0, 0, 0), bSend ? -1850 : -900);
    EXPECT_EQ(c.pcSetParameter(&cLevel, bSend), nullptr);
    EXPECT_EQ(c.m_lLevel, bSend ? -1850 : -900);
  }
  const CParam cOther = CParam::cMakeGain(CParamRef(8, 1, 9, 1, 0, 0), 5);
  EXPECT_EQ(c.pcSetParameter(&cOther, true), nullptr);
  EXPECT_EQ(c.m_lLevel, -900);

  EXPECT_TRUE(c.cGetParameterOf(CParamRef(8, 1, 9, 0, 2, 0)) == CParam::cMakeGain(CParamRef(8, 1, 9, 0, 2, 0), -900));
  EXPECT_TRUE(c.cGetParameterOf(CParamRef(8, 1, 9, 1, 0, 0)) == CParam());
}

TEST(MeterObj, NoBlockAlwaysValidAndEnabled) {
  CMeterObj c;
  UCHAR auc[4] = {1, 2, 3, 4};
  // A size of 0 means nothing was packed, so the buffer must keep its first byte.
  EXPECT_EQ(c.ulWriteDeviceData(auc, sizeof auc), 0u);
  EXPECT_EQ(c.ulReadDeviceData(auc, sizeof auc), 0u);
  EXPECT_EQ(auc[0], 1);
  c.m_lLevel = -999999;
  EXPECT_TRUE(c.bIsValid());
  EXPECT_TRUE(c.bParameterEnabled(CParamRef(8, 1, 9, 0, 0, 0)));
  EXPECT_FALSE(c.bParameterHidden(CParamRef(8, 1, 9, 0, 0, 0)));
  c.vSetDefaults();
  EXPECT_EQ(c.m_lLevel, 0);
}

}  // namespace
