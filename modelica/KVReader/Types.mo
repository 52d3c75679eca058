within KVReader;
package Types "Types of the package's inputs"
  extends Modelica.Icons.TypesPackage;

  type JSONForm = enumeration(
      Standard "Standard JSON, as JSON tools write it",
      Dialect "The reader's own dialect: text outside quotes dropped, backslashes kept")
    "How a JSON parameter file is written"
    annotation (Documentation(info="<html>
<p>
<code>Standard</code> reads the file as every JSON tool writes it: escape sequences in strings
are decoded, lists of numbers and tables are kept as arrays, and <code>true</code>,
<code>false</code> and <code>null</code> are values of their own. <code>Dialect</code> reads
files written for the reader's own dialect, where a backslash is kept as it stands and text
outside quotes is dropped
(see <a href=\"modelica://KVReader.UsersGuide.JSONForms\">JSON forms</a>).
</p>
</html>"));
end Types;
