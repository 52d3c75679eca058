within;
package KVReader "Model parameters read from JSON and INI files"
  extends Modelica.Icons.Package;

  annotation (
    preferredView="info",
    version="0.1.0",
    versionDate="2027-01-03",
    uses(Modelica(version="4.0.0")),
    License="modelica://KVReader/Resources/Licenses/LICENSE_KVReader.txt",
    Documentation(info="<html>
<p>
KVReader lets a model take its parameters from text files instead of writing them into the
model. A file is opened once as an external object,
<a href=\"modelica://KVReader.JSONFile\">JSONFile</a> or
<a href=\"modelica://KVReader.INIFile\">INIFile</a>, and its values are read with the functions
of <a href=\"modelica://KVReader.JSON\">JSON</a> (by dotted path, such as
<code>controller.limits.max</code>) and <a href=\"modelica://KVReader.INI\">INI</a> (by key and
section) as Real, Integer, Boolean or String, as arrays and, from JSON files, as tables; a value
that a file may leave out can be given a default:
</p>
<pre>
  <b>parameter</b> String fileName = Modelica.Utilities.Files.loadResource(
    &quot;modelica://MyLibrary/Resources/Data/pump.json&quot;);
  <b>parameter</b> KVReader.JSONFile file = KVReader.JSONFile(fileName);
  <b>parameter</b> Real gain = KVReader.JSON.getReal(file, &quot;pump.gain&quot;);
</pre>
<p>
The reading is done by two small C libraries, <code>KV_JsonReader</code> and
<code>KV_IniReader</code>, which this package carries in
<code>Resources/Library/&lt;platform&gt;</code> with their headers in
<code>Resources/Include</code>. Every problem, from a missing file to a value that is not a
number, stops the simulation with a message that names the file and the value.
</p>
<p>
Start with the <a href=\"modelica://KVReader.UsersGuide\">User's Guide</a>: it describes which
parts of a JSON or INI file are read, every message, how arrays, tables and defaults are read,
and what values that size arrays need.
<a href=\"modelica://KVReader.Examples\">Examples</a> holds small models that read all their
parameters from files, among them a characteristic curve read as a table, a switch and a
default.
</p>
<p>
Copyright &copy; 2026-2027, The KVReader developers. KVReader is free software under the
BSD 3-Clause licence, the licence of the Modelica Standard Library: it may be used, changed
and handed on, also inside a library or an FMU, under the conditions of
<a href=\"modelica://KVReader/Resources/Licenses/LICENSE_KVReader.txt\">its text</a>. What each
version brought is told in the
<a href=\"modelica://KVReader.UsersGuide.ReleaseNotes\">release notes</a>, and whom to ask in
<a href=\"modelica://KVReader.UsersGuide.Contact\">Contact</a>.
</p>
</html>"));
end KVReader;
