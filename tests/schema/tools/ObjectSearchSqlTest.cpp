// The object search's queries: the tree's and each node's listing with their binds, by match
// mode, criteria, grouping and node level, group and leaf values matched literally.
#include "schema/tools/ObjectSearchSql.h"

#include <gtest/gtest.h>

namespace {

using S = ObjectSearchSql;

QString Bound(const PanelQuery& q, const QString& name)
{
    for (const auto& b : q.binds)
        if (b.first == name)
            return b.second;
    return "<unbound>";
}

TEST(ObjectSearchSql, MatchModesGiveTheNamePatternAndSourceAlwaysContains)
{
    const struct {
        int match;
        const char* name;
    } cases[] = {{S::Contain, "%EMP%"}, {S::StartWith, "EMP%"}, {S::EndBy, "%EMP"}, {S::Exactly, "EMP"}};
    for (const auto& c : cases) {
        S::Search s;
        s.text = "EMP";
        s.match = c.match;
        const PanelQuery q = S::TreeQuery(s, true);
        EXPECT_EQ(Bound(q, "object_name"), c.name);
        EXPECT_EQ(Bound(q, "source_text"), "%EMP%");
    }
}

TEST(ObjectSearchSql, TheTreeQueryJoinsTheCheckedCriteriaInOrder)
{
    S::Search s;
    s.text = "EMP";
    s.criteria.tableColumns = true;
    s.criteria.source = true;
    EXPECT_EQ(S::TreeQuery(s, true).sql,
              " select distinct object_type, owner from all_objects where object_name like :object_name \r\n"
              " union \r\n"
              " select distinct o.object_type, o.owner from all_tab_columns c, all_objects o where  c.owner = o.owner "
              "and c.table_name = o.object_name and c.column_name like :object_name \r\n"
              " union \r\n"
              " select distinct type, owner from all_source where text like :source_text \r\n order by 1,2");
    s.criteria = {};
    s.criteria.objectName = false;
    s.criteria.indexColumns = true;
    EXPECT_EQ(S::TreeQuery(s, false).sql,
              " select distinct  o.owner , o.object_type  from all_ind_columns c, all_objects o where  c.index_owner = "
              "o.owner and c.index_name = o.object_name and c.column_name like :object_name \r\n order by 1,2");
    s.text.clear();
    EXPECT_EQ(S::TreeQuery(s, false).sql, " select distinct owner, object_type from all_objects order by 1,2");
}

TEST(ObjectSearchSql, ANodesListingBindsItsTypeAndOwnerLiterallyBelowARoot)
{
    S::Search s;
    s.text = "EMP";
    const QString nameOnly = " select " + S::ListColumns() +
                             " from all_objects o where  o.object_type like :type escape '\\' and o.owner like :owner "
                             "escape '\\' and o.object_name like :object_name \r\n";
    struct Case {
        S::Node node;
        const char* type;
        const char* owner;
        const char* heading;
        const char* order;
    };
    const Case cases[] = {
        {{true, 0, "By Object Type", ""}, "%", "%", "[By Object Type]", " order by 4,1,2 "},
        {{false, 0, "By Schema", ""}, "%", "%", "[By Schema]", " order by 1,4,2 "},
        {{true, 1, "TABLE", "By Object Type"}, "TABLE", "%", "[By Object Type] - [TABLE]", " order by 4,1,2 "},
        {{true, 2, "APP_X", "TABLE"}, "TABLE", "APP\\_X", "[By Object Type] - [TABLE] - [APP_X]", " order by 4,1,2 "},
        {{false, 1, "APP_X", "By Schema"}, "%", "APP\\_X", "[By Schema] - [APP_X]", " order by 1,4,2 "},
        {{false, 2, "PACKAGE BODY", "A%B\\C"}, "PACKAGE BODY", "A\\%B\\\\C", "[By Schema] - [A%B\\C] - [PACKAGE BODY]",
         " order by 1,4,2 "},
    };
    for (const Case& c : cases) {
        const S::Listing l = S::NodeListing(s, c.node);
        EXPECT_EQ(l.query.sql, nameOnly + c.order) << c.heading;
        EXPECT_EQ(Bound(l.query, "type"), c.type) << c.heading;
        EXPECT_EQ(Bound(l.query, "owner"), c.owner) << c.heading;
        EXPECT_EQ(Bound(l.query, "object_name"), "%EMP%");
        EXPECT_EQ(l.heading, c.heading);
    }
    // The other criteria join their views; an empty text lists every object.
    s.criteria.objectName = false;
    s.criteria.constraintColumns = true;
    s.criteria.source = true;
    const QString both = S::NodeListing(s, {true, 0, "", ""}).query.sql;
    EXPECT_TRUE(both.startsWith(" select " + S::ListColumns() + " from all_cons_columns c, all_objects o  where  c.owner = "
                                "o.owner and c.constraint_name = o.object_name and c.column_name like :object_name and "))
        << both.toStdString();
    EXPECT_TRUE(both.contains("\r\n union \r\n select " + S::ListColumns() + " from all_source c, all_objects o  where "
                              "c.owner = o.owner and c.name = o.object_name and c.type = o.object_type and text like "
                              ":source_text and "));
    s.text.clear();
    EXPECT_EQ(S::NodeListing(s, {false, 1, "SCOTT", ""}).query.sql,
              " select " + S::ListColumns() + "  from all_objects o where o.object_type like :type escape '\\' and "
              "o.owner like :owner escape '\\'   order by 1,4,2 ");
}

} // namespace
