// The real executable: starts offscreen and quits cleanly.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

TEST(ProgramTest, StartsAndQuitsCleanly) {
  QTemporaryDir config;
  // A valid marker and data folder, so no message box waits for an answer.
  QDir().mkpath(config.path() + "/Kaltoren");
  QFile ini(config.path() + "/Kaltoren/Ablaufchronistik.ini");
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write(QString("[Software]\nKaltoren\\Ablaufchronistik\\V1.0\\Ini=99\nKaltoren\\Ablaufchronistik\\V1.0\\Pfad=" +
                    config.path() + "\nKaltoren\\Ablaufchronistik\\V1.0\\Port=-----\n")
                .toUtf8());
  ini.close();

  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("XDG_CONFIG_HOME", config.path());
  env.insert("AC_AUTOQUIT_MS", "500");
  p.setProcessEnvironment(env);
  p.start(QStringLiteral(AC_BINARY_DIR "/app/ablaufchronistik"), {});
  ASSERT_TRUE(p.waitForStarted(10000));
  ASSERT_TRUE(p.waitForFinished(60000)) << "the program did not quit";
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  // It wrote nothing back: the settings were valid.
  QSettings s(ini.fileName(), QSettings::IniFormat);
  EXPECT_EQ(s.value("Software/Kaltoren/Ablaufchronistik/V1.0/Ini").toString(), "99");
}
