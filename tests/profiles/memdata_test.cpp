/*
 * Tests TMemData, an in-memory table of profile rows kept in title order, together with
 * TMemDataField. The tests cover how IDs are assigned, how the cursor moves, how edits are posted
 * or dropped, and which values are refused. The helpers add rows through Insert, SetValue and
 * Post, and read them back by walking from First to Eof. That walk leaves the cursor at Eof, so
 * the tests Locate a row again before reading from it.
 */
#include "profiles/memdata.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QStringList>

#include <limits>
#include <stdexcept>

#include "profiles/memdata_field.h"

namespace quorvane {
namespace {

class MemDataTest : public ::testing::Test {
 protected:
  // The default locale is process-wide, and the title orders expected below depend on German
  // collation.
  MemDataTest() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

  // Adds and posts a row with this title; returns its ID.
  int Add(TMemData& table, const QString& title) {
    table.Insert();
    table.SetValue(pfVantelTitel, title);
    table.Post();
    // Works only because the posted row stays current, so the ID read back is the one just
    // assigned.
    return table.Value(pfID).toInt();
  }

  static QStringList Titles(TMemData& table) {
    QStringList titles;
    for (table.First(); !table.Eof(); table.Next()) titles << table.Value(pfVantelTitel).toString();
    return titles;
  }

  static QList<int> Ids(TMemData& table) {
    QList<int> ids;
    for (table.First(); !table.Eof(); table.Next()) ids << table.Value(pfID).toInt();
    return ids;
  }

  // The ID is a QVariant so a null one can stand for a row that brings no ID of its own.
  static TProfileValues Row(QVariant id, const QString& title) {
    TProfileValues row;
    row[pfID] = id;
    row[pfVantelTitel] = title;
    return row;
  }
};

TEST_F(MemDataTest, OrdersTitlesByTheLocaleCaseSensitivelyAndKeepsTiesInCreationOrder) {
  TMemData table;
  const int firstScan = Add(table, "Scan");
  Add(table, "b");
  Add(table, "B");
  Add(table, "a");
  Add(table, "A");
  const int secondScan = Add(table, "Scan");
  Add(table, "Ärger");
  // Character codes would give "A", "B", "Scan", "a", "b", "Ärger".
  EXPECT_EQ(Titles(table), QStringList({"a", "A", "Ärger", "b", "B", "Scan", "Scan"}));
  ASSERT_TRUE(table.Locate(firstScan));
  const qint64 firstRecId = table.RecId();
  ASSERT_TRUE(table.Locate(secondScan));
  EXPECT_LT(firstRecId, table.RecId());
  table.First();
  // Five steps past First pass a, A, Ärger, b and B, which lands on the earlier "Scan": equal
  // titles keep creation order.
  for (int i = 0; i < 5; ++i) table.Next();
  EXPECT_EQ(table.Value(pfID).toInt(), firstScan);
}

TEST_F(MemDataTest, ChangedTitleMovesTheRowAndItStaysCurrent) {
  TMemData table;
  Add(table, "Alpha");
  const int id = Add(table, "Beta");
  Add(table, "Gamma");
  ASSERT_TRUE(table.Locate(id));
  // Setting a value on a browsed row switches it to Edit by itself; no separate edit call is
  // needed.
  table.SetValue(pfVantelTitel, "Zeta");
  EXPECT_TRUE(table.Modified());
  EXPECT_EQ(table.State(), TMemData::TState::Edit);
  table.Post();
  EXPECT_FALSE(table.Modified());
  EXPECT_EQ(table.Value(pfID).toInt(), id);
  EXPECT_EQ(Titles(table), QStringList({"Alpha", "Gamma", "Zeta"}));
}

TEST_F(MemDataTest, LoadedIdsStayAndTheNextIsOneMoreThanTheHighest) {
  TMemData table;
  EXPECT_EQ(table.LoadRows({Row(9, "Neun"), Row(5, "Fünf")}), 0);
  EXPECT_EQ(Add(table, "Neu"), 10);
  // In title order "Fünf", "Neu", "Neun" give 5, 10, 9; the new ID is the highest loaded (9) plus
  // one.
  EXPECT_EQ(Ids(table), QList<int>({5, 10, 9}));
}

TEST_F(MemDataTest, NumbersOfDeletedRowsAreNotGivenAgain) {
  TMemData table;
  EXPECT_EQ(Add(table, "Eins"), 1);
  EXPECT_EQ(Add(table, "Zwei"), 2);
  ASSERT_TRUE(table.Locate(2));
  table.Delete();
  EXPECT_EQ(Add(table, "Drei"), 3);
}

TEST_F(MemDataTest, RowsWithoutTheirOwnIdGetNewNumbersOnLoad) {
  TMemData table;
  // Both the row without an ID and the duplicate 4 are renumbered, which is the 2 returned; they
  // get 5 and 6 in load order.
  EXPECT_EQ(table.LoadRows({Row(4, "a"), Row(QVariant(), "b"), Row(4, "c")}), 2);
  EXPECT_EQ(Ids(table), QList<int>({4, 5, 6}));
  EXPECT_EQ(Add(table, "d"), 7);
}

TEST_F(MemDataTest, AfterTheLargestIdTheSmallestFreeNumberIsGiven) {
  TMemData table;
  const int largest = std::numeric_limits<int>::max();
  table.LoadRows({Row(largest, "a"), Row(1, "b")});
  // Highest plus one would overflow int, so the lowest free numbers above 1 are used instead.
  EXPECT_EQ(Add(table, "c"), 2);
  EXPECT_EQ(Add(table, "d"), 3);
}

TEST_F(MemDataTest, LocateFindsTheIdOrKeepsTheCurrentRow) {
  TMemData table;
  Add(table, "a");
  const int b = Add(table, "b");
  EXPECT_TRUE(table.Locate(b));
  EXPECT_EQ(table.Value(pfVantelTitel).toString(), "b");
  EXPECT_FALSE(table.Locate(77));
  EXPECT_EQ(table.Value(pfVantelTitel).toString(), "b");
}

TEST_F(MemDataTest, LeavingTheRowPostsItsChanges) {
  TMemData table;
  const int a = Add(table, "a");
  Add(table, "b");
  ASSERT_TRUE(table.Locate(a));
  // The row is edited but not posted, so only moving the cursor can store it.
  table.SetValue(pfDPI, 300);
  table.Next();
  EXPECT_EQ(table.State(), TMemData::TState::Browse);
  ASSERT_TRUE(table.Locate(a));
  EXPECT_EQ(table.Value(pfDPI).toInt(), 300);
}

TEST_F(MemDataTest, FieldsHoldNullAndCutTextsToTheirSize) {
  TMemData table;
  Add(table, "a");
  TMemDataField folder(table, pfFolder);
  TMemDataField typStr(table, pfTypStr);
  TMemDataField dpi(table, pfDPI);
  EXPECT_TRUE(folder.IsNull());
  EXPECT_TRUE(dpi.IsNull());
  // A null integer field reads as 0.
  EXPECT_EQ(dpi.AsInteger(), 0);
  folder.SetAsString(QString());
  EXPECT_FALSE(folder.IsNull());  // an empty text is not null
  typStr.SetAsString(QStringLiteral("ÄÖÜ€abcdefghij"));
  // The cut counts characters, not bytes: the four non-ASCII letters count as one each, leaving
  // ten.
  EXPECT_EQ(typStr.AsString(), QStringLiteral("ÄÖÜ€abcdef"));
  // The file cannot tell an empty memo from none, and an empty settings
  // block is no settings.
  TMemDataField settings(table, pfSettings);
  settings.SetAsBytes(QByteArray());
  EXPECT_TRUE(settings.IsNull());
  table.SetValue(pfBARCODEWORDS, QString());
  // Unlike pfFolder, this memo field turns an empty text into an invalid, null QVariant.
  EXPECT_FALSE(table.Value(pfBARCODEWORDS).isValid());
  dpi.SetAsInteger(600);
  dpi.Clear();
  table.Post();
  EXPECT_TRUE(dpi.IsNull());
}

TEST_F(MemDataTest, RefusesValuesAndChangesTheTableCannotHold) {
  TMemData table;
  // Shows two classes of failure: wrong state or a read-only field (pfID) throw logic_error, while
  // values of the wrong type or out of range throw invalid_argument.
  EXPECT_THROW(table.SetValue(pfDPI, 200), std::logic_error);  // no current row
  Add(table, "a");
  EXPECT_THROW(table.SetValue(pfID, 5), std::logic_error);
  EXPECT_THROW(table.SetValue(pfFarbe, 40000), std::invalid_argument);
  EXPECT_THROW(table.SetValue(pfDPI, "viel"), std::invalid_argument);
  EXPECT_THROW(table.SetValue(pfDPI, qlonglong{1} << 40), std::invalid_argument);

  // A character the file cannot hold is refused, never stored as "?".
  table.SetValue(pfFolder, QStringLiteral("/srv/Scans"));
  // Posting first lets the final Modified check prove that no refused value put the row into a
  // pending edit.
  table.Post();
  struct Case {
    TProfileField field;
    QString value;
    QString named;
  };
  const Case cases[] = {
      {pfFolder, QStringLiteral("/srv/Čeština"), QStringLiteral("„Č“ (U+010C)")},
      {pfVantelTitel, QStringLiteral("Ж"), QStringLiteral("„Ж“ (U+0416)")},
      {pfAutoFileNameVar, QStringLiteral("{Datum}\U0001F600"), QStringLiteral("„\U0001F600“ (U+1F600)")},
      {pfBARCODEWORDS, QStringLiteral("EINS\n\u2603"), QStringLiteral("„\u2603“ (U+2603)")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value.toStdString());
    const QVariant before = table.Value(c.field);
    try {
      table.SetValue(c.field, c.value);
      ADD_FAILURE() << "stored";
    } catch (const std::invalid_argument& error) {
      // The message must quote the offending character and its code point.
      EXPECT_TRUE(QString::fromUtf8(error.what()).contains(c.named)) << error.what();
    }
    EXPECT_EQ(table.Value(c.field), before);
  }
  EXPECT_FALSE(table.Modified());
}

TEST_F(MemDataTest, DeleteFiresTheEventAndTheNextRowBecomesCurrent) {
  TMemData table;
  Add(table, "a");
  const int b = Add(table, "b");
  Add(table, "c");
  int events = 0;
  QObject::connect(&table, &TMemData::AfterDelete, [&](TMemData* sender) {
    EXPECT_EQ(sender, &table);
    ++events;
  });
  ASSERT_TRUE(table.Locate(b));
  table.Delete();
  EXPECT_EQ(events, 1);
  // After a delete the following row becomes current; when the last row in order goes, the one
  // before it does.
  EXPECT_EQ(table.Value(pfVantelTitel).toString(), "c");
  table.Delete();
  EXPECT_EQ(table.Value(pfVantelTitel).toString(), "a");
  table.Insert();
  table.SetValue(pfVantelTitel, "verworfen");
  // Dropping an unposted new row does not fire AfterDelete, so the count stays at 2.
  table.Delete();  // only drops the new row
  EXPECT_EQ(events, 2);
  EXPECT_EQ(Titles(table), QStringList({"a"}));
  table.Delete();
  EXPECT_TRUE(table.Eof());
  EXPECT_FALSE(table.Value(pfID).isValid());
  // Deleting from an empty table throws.
  EXPECT_THROW(table.Delete(), std::logic_error);
}

TEST_F(MemDataTest, CancelPutsTheRowBackAsItWasStored) {
  TMemData table;
  Add(table, "a");
  const int b = Add(table, "b");
  ASSERT_TRUE(table.Locate(b));
  table.SetValue(pfVantelTitel, "0 zuerst");
  table.SetValue(pfDPI, 600);
  // Had it been posted, "0 zuerst" would sort first; Cancel restores the stored values and keeps
  // the same row current.
  table.Cancel();
  EXPECT_FALSE(table.Modified());
  EXPECT_EQ(table.State(), TMemData::TState::Browse);
  EXPECT_EQ(table.Value(pfVantelTitel).toString(), "b");
  EXPECT_EQ(table.Value(pfID).toInt(), b) << "the same row stays current";
  // A new row that was never posted is gone, and the row before it is current again.
  table.Insert();
  table.SetValue(pfVantelTitel, "neu");
  table.Cancel();
  EXPECT_EQ(table.Value(pfID).toInt(), b);
  table.Post();  // nothing pending: nothing changes
  EXPECT_EQ(Titles(table), QStringList({"a", "b"}));
}

}  // namespace
}  // namespace quorvane
